#pragma once

#include <QSize>

#include <memory>

class QWidget;

// The home screen's rows and lanes in a plain window, with long names: every chip of the
// repository rows, populated lanes beside empty-lane summaries, or (first load) every lane
// still syncing.
std::unique_ptr<QWidget> makeDashboardGallery(bool firstLoad, QSize size);
