#include "PgClient.h"

#include "LateLibrary.h"

const PgClient& pgClient() {
    static const PgClient client = [] {
        PgClient c;
        LateLibrary lib("pq", 5);
        lib.resolve(c.socket, "PQsocket");
        lib.resolve(c.status, "PQstatus");
        lib.resolve(c.consumeInput, "PQconsumeInput");
        lib.resolve(c.errorMessage, "PQerrorMessage");
        lib.resolve(c.pingParams, "PQpingParams");
        c.loaded = lib.loaded();
        if (!c.loaded) c = PgClient{};
        return c;
    }();
    return client;
}
