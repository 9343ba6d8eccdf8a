// The banner and the usage text.
#include "app/console.h"

#include <cstdio>

#include "app/fatalError.h"

// Each text is flushed as soon as it is written, since they go to different streams: the usage, on
// standard error, is out before pauseForKey prompts on standard output and waits.
void printBanner() {
    std::fputs(
        "Tesselmar - Criacao de moisaco de pedras portuguesas\n"
        "Equipe Tesselmar: calcetaria digital\n"
        "Oficina de Computacao Grafica, Projeto Tesselmar\n"
        "(c) 2026 Projeto Tesselmar. Todos os direitos reservados.\n"
        "\n",
        stdout);
    std::fflush(stdout);
}

void printUsage() {
    std::fputs(
        "Arraste um arquivo de imagem preto e branco sobre o programa.\n"
        "O arquivo de imagem pode estar no formato jpg, png, tiff ou bmp.\n\n",
        stderr);
    std::fflush(stderr);
    pauseForKey();
}
