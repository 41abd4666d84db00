#pragma once

#include <QUrl>

// The one test for an address taken from host data before it is opened in the browser or
// loaded: http or https, with a host. Everything else (file:, javascript:, a bare path) is refused.
bool isWebAddress(const QUrl &url);
