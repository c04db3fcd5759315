// Placeholder until animations land.
namespace ORVEX::EFFECT {
void ANIMATION_START() {}
void ANIMATION_END() {}
}  // namespace ORVEX::EFFECT
