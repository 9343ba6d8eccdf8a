// The one door to the label image: the mosaic says who renders it.
#include "layout/renderLabels.h"

void renderLabels(Mosaic& mosaic, LabelShape shape) {
    if (mosaic.renderer == LabelRenderer::gl) {
        renderLabelsGl(mosaic, shape);
    } else {
        renderLabelsCpu(mosaic, shape);
    }
}
