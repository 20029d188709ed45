/*
 * Registers the Ease enumerators under their own names, in the order the enum declares them.
 */
#include "platform/tween/ease.h"

namespace engine {

// Values come from the enumerators, so reordering the enum keeps the names right, but changing a
// string breaks data that uses it. A new curve needs an entry here and a case in EvaluateEase,
// whose final return would otherwise make it linear.
void Reflect(TypeBuilder<Ease>& t) {
    t.Name("Ease").Namespace("engine");
    t.Value("Linear", Ease::Linear);
    t.Value("InSine", Ease::InSine).Value("OutSine", Ease::OutSine);
    t.Value("InOutSine", Ease::InOutSine);
    t.Value("InQuad", Ease::InQuad).Value("OutQuad", Ease::OutQuad);
    t.Value("InOutQuad", Ease::InOutQuad);
    t.Value("InCubic", Ease::InCubic).Value("OutCubic", Ease::OutCubic);
    t.Value("InOutCubic", Ease::InOutCubic);
    t.Value("InQuart", Ease::InQuart).Value("OutQuart", Ease::OutQuart);
    t.Value("InOutQuart", Ease::InOutQuart);
    t.Value("InQuint", Ease::InQuint).Value("OutQuint", Ease::OutQuint);
    t.Value("InOutQuint", Ease::InOutQuint);
    t.Value("InExpo", Ease::InExpo).Value("OutExpo", Ease::OutExpo);
    t.Value("InOutExpo", Ease::InOutExpo);
    t.Value("InCirc", Ease::InCirc).Value("OutCirc", Ease::OutCirc);
    t.Value("InOutCirc", Ease::InOutCirc);
    t.Value("InBack", Ease::InBack).Value("OutBack", Ease::OutBack);
    t.Value("InOutBack", Ease::InOutBack);
    t.Value("InElastic", Ease::InElastic).Value("OutElastic", Ease::OutElastic);
    t.Value("InOutElastic", Ease::InOutElastic);
    t.Value("InBounce", Ease::InBounce).Value("OutBounce", Ease::OutBounce);
    t.Value("InOutBounce", Ease::InOutBounce);
    // These names alone select no shape: EvaluateEase returns t for both, so 0.25 gives 0.25.
    t.Value("Curve", Ease::Curve).Value("Custom", Ease::Custom);
}

}  // namespace engine
