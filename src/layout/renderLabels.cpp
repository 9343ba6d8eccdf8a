// The one door to the label image: the mosaic says who renders it.
#include "layout/renderLabels.h"

void renderLabels(Mosaic& mosaic, bool oriented) {
    if (mosaic.renderer == LabelRenderer::gl) {
        renderLabelsGl(mosaic, oriented);
    } else {
        renderLabelsCpu(mosaic, oriented);
    }
}
