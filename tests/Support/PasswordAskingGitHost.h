#pragma once

#include "Support/LoopbackHttpServer.h"

// A git host of the old "dumb" HTTP kind for a repository at "/repo.git": it lists a branch
// whose objects then ask for a password. Git names the remote with its user-info in what it
// prints about that, so a test can look for the password in everything shown.
inline LoopbackHttpServer::Response passwordAskingGitHost(const LoopbackHttpServer::Request &request)
{
    if (request.path.startsWith("/repo.git/info/refs"))
        return LoopbackHttpServer::Response::text(200, "1111111111111111111111111111111111111111\trefs/heads/main\n");
    if (request.path == "/repo.git/HEAD")
        return LoopbackHttpServer::Response::text(200, "ref: refs/heads/main\n");
    LoopbackHttpServer::Response asks = LoopbackHttpServer::Response::text(401, "");
    asks.headers.append(LoopbackHttpServer::Header("WWW-Authenticate", "Basic realm=\"repo\""));
    return asks;
}
