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
    // Reading a result's values (the data layer reads server rows from the driver's result).
    decltype(&::PQnfields) nfields = nullptr;
    decltype(&::PQftype) ftype = nullptr;
    decltype(&::PQgetisnull) getisnull = nullptr;
    decltype(&::PQgetvalue) getvalue = nullptr;
    decltype(&::PQgetlength) getlength = nullptr;
    bool loaded = false;  // false: the library or one of the functions is missing (all are null)
};

// The library, loaded once (safe from any thread).
const PgClient& pgClient();
