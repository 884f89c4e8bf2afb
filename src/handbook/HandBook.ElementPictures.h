#pragma once

#include <QPixmap>

namespace handbook {

// The 32 x 32 pictures of element types, numbered from 1 (N_ELEMENT_PICTURE_NUM). A number without a picture
// gives a null pixmap.
inline constexpr int kElementPictureCount = 6;
QPixmap ElementPicture(int number);

} // namespace handbook
