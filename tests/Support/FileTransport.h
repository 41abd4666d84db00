#pragma once

#include <QtGlobal>

// Lets the git children of the program clone local submodules over the file transport (git
// refuses it by default) for as long as the object lives, through the test process's own
// environment. The program keeps git's default.
class AllowFileTransport
{
public:
    AllowFileTransport()
    {
        qputenv("GIT_CONFIG_COUNT", "1");
        qputenv("GIT_CONFIG_KEY_0", "protocol.file.allow");
        qputenv("GIT_CONFIG_VALUE_0", "always");
    }
    ~AllowFileTransport()
    {
        qunsetenv("GIT_CONFIG_COUNT");
        qunsetenv("GIT_CONFIG_KEY_0");
        qunsetenv("GIT_CONFIG_VALUE_0");
    }
    AllowFileTransport(const AllowFileTransport &) = delete;
    AllowFileTransport &operator=(const AllowFileTransport &) = delete;
};
