#include "Models/JsonCoding.h"
#include "Models/Repository.h"
#include "Models/StoredJson.h"

#include <gtest/gtest.h>

// Built with the undefined-behaviour sanitizer, which stops the program at the first
// undefined operation: turning a stored number of seconds into a date must never convert
// a double outside the 64-bit range.
TEST(StoredDateRangeTest, DatesNoDateCanHoldAreSkippedWithoutUndefinedBehaviour)
{
    const QByteArray stored = R"([
        {"id":"6f1c2a4e-0b3d-4c5e-9f7a-1b2c3d4e5f60","path":"/kept","name":"kept","lastAccessed":700000000.25},
        {"id":"6f1c2a4e-0b3d-4c5e-9f7a-1b2c3d4e5f61","path":"/a","name":"a","lastAccessed":1e300},
        {"id":"6f1c2a4e-0b3d-4c5e-9f7a-1b2c3d4e5f62","path":"/b","name":"b","lastAccessed":-1e300},
        {"id":"6f1c2a4e-0b3d-4c5e-9f7a-1b2c3d4e5f63","path":"/c","name":"c","lastAccessed":1e19},
        {"id":"6f1c2a4e-0b3d-4c5e-9f7a-1b2c3d4e5f64","path":"/d","name":"d","lastAccessed":1.7976931348623157e308}
    ])";
    int skipped = -1;
    const QList<Repository> repositories = Repository::decodeList(stored, &skipped);
    ASSERT_EQ(repositories.size(), 1);
    EXPECT_EQ(repositories.first().path, "/kept");
    EXPECT_EQ(skipped, 4);

    for (double seconds : {1e300, -1e300, 9.3e15, -9.3e15}) {
        EXPECT_FALSE(StoredJson::storedDate(seconds).has_value());
        EXPECT_FALSE(StoredJson::dateFromSecondsSinceReferenceDate(seconds).isValid());
    }
    EXPECT_TRUE(StoredJson::storedDate(9.1e15).has_value());
}
