/*
 * Checks that a request with onStandardOutputChunk hands over standard output in pieces rather
 * than in the result. A shell prints 20000 numbered lines, and the pieces must join into all of
 * them in order. standardOutput stays empty, while standard error is still collected.
 */
#include "Platform/Process.h"

#include <gtest/gtest.h>

// Standard output handed over as it arrives, not collected.
TEST(ProcessChunkTest, StandardOutputChunksAddUpToTheOutput)
{
    Process::Request request;
    request.program = QStringLiteral("/bin/sh");
    request.arguments = {QStringLiteral("-c"),
                         QStringLiteral("i=0; while [ $i -lt 20000 ]; do echo line$i; i=$((i+1)); done; echo err >&2")};
    QByteArray seen;
    int chunks = 0;
    request.onStandardOutputChunk = [&](QByteArrayView chunk) {
        seen.append(chunk);
        ++chunks;
    };
    const auto result = Process::run(request);
    ASSERT_TRUE(result.succeeded());
    EXPECT_TRUE(result.standardOutput.isEmpty());
    EXPECT_EQ(result.standardError, QByteArray("err\n"));
    EXPECT_GE(chunks, 1);
    EXPECT_TRUE(seen.startsWith("line0\nline1\n"));
    EXPECT_TRUE(seen.endsWith("line19999\n"));
    EXPECT_EQ(seen.count('\n'), 20000);
}
