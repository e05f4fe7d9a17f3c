#pragma once

#include <string>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// An on-screen picture; filled images (bars) show `fillAmount` of their width.
class Image final : public Component {
public:
    std::string sprite;  ///< name of the picture
    Color color = Color::White();
    float fillAmount = 1;   ///< [0, 1]
    bool isFilled = false;  ///< a bar: shows `fillAmount` of its width (also when under 1)

    void SetFillAmount(float amount) { fillAmount = amount < 0 ? 0 : (amount > 1 ? 1 : amount); }

    static void Describe(Builder<Image>& type) {
        type.Field("sprite", &Image::sprite)
            .Field("color", &Image::color)
            .Field("fillAmount", &Image::fillAmount)
            .Field("isFilled", &Image::isFilled);
    }
};

}  // namespace fps
