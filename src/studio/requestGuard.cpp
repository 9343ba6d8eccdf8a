// The checks on a request's headers, kept apart from the server so that every rule
// has its own case in the tests.
#include "studio/requestGuard.h"

namespace {

bool isOurHost(const std::string& host, int port) {
    const std::string suffix = ":" + std::to_string(port);
    return host == "127.0.0.1" + suffix || host == "localhost" + suffix;
}

}  // namespace

GuardAnswer guardRequest(const RequestHeaders& headers, int port, uint64_t bodyLimit) {
    if (!headers.host || !isOurHost(*headers.host, port))
        return {421, "Pedido recusado: o estudio so atende em 127.0.0.1 e localhost."};
    if (headers.origin) {
        const std::string& origin = *headers.origin;
        if (!origin.starts_with("http://") || !isOurHost(origin.substr(7), port))
            return {403, "Pedido recusado: so a pagina do proprio estudio pode usa-lo."};
    } else if (headers.method != "GET" && headers.method != "HEAD") {
        return {403, "Pedido recusado: so a pagina do proprio estudio pode usa-lo."};
    }
    if (headers.chunked) return {411, "Pedido recusado: o envio precisa dizer o seu tamanho."};
    if (headers.contentLength && *headers.contentLength > bodyLimit)
        return {413, "Arquivo grande demais: o estudio aceita ate " +
                         std::to_string(bodyLimit >> 20) + " MB."};
    return {};
}
