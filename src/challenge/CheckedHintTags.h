#pragma once
// Widget tags of the check warning panel.
namespace checkedhint_tags {
inline constexpr int kClose = 45;
}  // namespace checkedhint_tags
