// The C library's own texts are English in the locale the program runs in, so the
// reasons a user can act on are told here; the rest keep the name a search finds.
#include "app/systemReason.h"

#include <cerrno>
#include <cstring>

std::string systemReason(int error) {
    switch (error) {
        case 0:
            return "";
        case ENOSPC:
            return "o disco esta cheio";
        case EDQUOT:
            return "a cota de disco acabou";
        case EFBIG:
            return "o arquivo passaria do tamanho maximo permitido";
        case ENAMETOOLONG:
            return "o nome do arquivo e longo demais";
        case EACCES:
        case EPERM:
            return "sem permissao";
        case EROFS:
            return "o sistema de arquivos e somente leitura";
        case ENOENT:
            return "a pasta nao existe";
        case ENOTDIR:
            return "uma parte do caminho nao e uma pasta";
        case EISDIR:
            return "o caminho e uma pasta";
        case EIO:
            return "erro de entrada e saida no disco";
        case EMFILE:
        case ENFILE:
            return "arquivos abertos demais";
        case EXDEV:
            return "a pasta fica em outro sistema de arquivos";
    }
    const char* name = strerrorname_np(error);
    return std::string("erro do sistema ") + (name != nullptr ? name : std::to_string(error));
}
