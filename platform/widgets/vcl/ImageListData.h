#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

class TImageList;

// The images of an image list as layouts and attached components keep them: the binary value
// "Bitmap" of the VCL's form resources, in the system image list's own stream form. A 28-byte
// header ("IL", version 0x101, image count, capacity, growth, image width and height, background
// colour, flags, the four overlay images), then one Windows bitmap file holding the images four to
// a row, then a monochrome bitmap file of the same size whose white pixels are transparent.
namespace qiv::controls {

QByteArray imageListData(const TImageList &list);
// Replaces the list's images and size; raises EReadError for damaged data and then changes nothing.
void setImageListData(TImageList &list, QByteArrayView data);

} // namespace qiv::controls
