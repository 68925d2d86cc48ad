#pragma once

#include <QtCore/QString>

// The address a page stores for a picture file inserted into it: relative to the page's file
// where the picture lies beside it (in its folder or below), so that the page and its pictures
// can be moved or copied together; else the picture's absolute file: address. documentPath is the
// page's local file, empty (or no local path) for a page that has none yet.
QString pictureAddress(const QString &documentPath, const QString &picturePath);
