/*
 * Fills one table of libpq functions on first use and hands the same table to all callers.
 */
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
        lib.resolve(c.nfields, "PQnfields");
        lib.resolve(c.ftype, "PQftype");
        lib.resolve(c.getisnull, "PQgetisnull");
        lib.resolve(c.getvalue, "PQgetvalue");
        lib.resolve(c.getlength, "PQgetlength");
        c.loaded = lib.loaded();
        // A single missing function clears the whole table, so callers need to test only `loaded`,
        // not each pointer.
        if (!c.loaded) c = PgClient{};
        return c;
    }();
    return client;
}
