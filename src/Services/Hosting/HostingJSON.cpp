/*
 * Reads every host date through the shared reader's single date rule.
 */
#include "Services/Hosting/HostingJSON.h"

namespace HostingJSON {

QDateTime decodeDate(const JsonValueReader &value)
{
    return value.hostDate();
}

} // namespace HostingJSON
