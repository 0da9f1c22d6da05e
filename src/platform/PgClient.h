#pragma once
// The PostgreSQL client library's few functions the program calls itself, loaded the first time
// a server connection or a server probe needs them (LateLibrary.h): a start on the local files
// never loads the library and all it depends on (Kerberos, LDAP, TLS). A server connection has
// already loaded it through the database driver. Types come from its header.
#include <libpq-fe.h>

struct PgClient {
    decltype(&::PQsocket) socket = nullptr;
    decltype(&::PQstatus) status = nullptr;
    decltype(&::PQconsumeInput) consumeInput = nullptr;
    decltype(&::PQerrorMessage) errorMessage = nullptr;
    decltype(&::PQpingParams) pingParams = nullptr;
    bool loaded = false;  // false: the library or one of the functions is missing (all are null)
};

// The library, loaded once (safe from any thread).
const PgClient& pgClient();
