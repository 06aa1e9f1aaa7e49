/*
 * Keeps banners by id and one full-screen ad with its hooks. open() fills the slot, advance() runs
 * the ad's clock and may call close(), and close() empties the slot and reports how the ad ended.
 * finishedSent_ is shared by the last two, so one showing reports finished at most once.
 */
#include "platform/services/local_ad_screen.h"

#include <cmath>
#include <utility>

namespace kestrel {

int LocalAdScreen::addBanner(Banner banner) {
  const int id = nextBanner_++;
  banners_[id] = BannerEntry{std::move(banner), false};
  return id;
}

void LocalAdScreen::setBannerVisible(int id, bool visible) {
  if (auto it = banners_.find(id); it != banners_.end()) it->second.visible = visible;
}

void LocalAdScreen::removeBanner(int id) { banners_.erase(id); }

std::vector<LocalAdScreen::Banner> LocalAdScreen::banners() const {
  std::vector<Banner> out;
  for (const auto& [id, entry] : banners_)
    if (entry.visible) out.push_back(entry.banner);
  return out;
}

bool LocalAdScreen::open(FullScreen ad, Hooks hooks) {
  if (shown_) return false;
  ad.elapsed = 0;
  shown_ = std::move(ad);
  hooks_ = std::move(hooks);
  finishedSent_ = false;
  return true;
}

void LocalAdScreen::close() {
  if (!shown_) return;
  const bool completed = shown_->done();
  // The hooks are moved out and the slot emptied before any call, so a hook that opens the next ad
  // is not refused.
  Hooks hooks = std::move(hooks_);
  hooks_ = {};
  shown_.reset();
  if (completed && !finishedSent_ && hooks.finished) hooks.finished();
  if (hooks.closed) hooks.closed(completed);
}

void LocalAdScreen::clickThrough() {
  if (shown_ && hooks_.clickedThrough) hooks_.clickedThrough();
}

void LocalAdScreen::advance(float seconds) {
  if (!shown_ || !(seconds > 0) || !std::isfinite(seconds)) return;
  // With length 5, elapsed 4.9 and a step of 0.2, elapsed stops at exactly 5.
  shown_->elapsed = std::min(shown_->length, shown_->elapsed + seconds);
  if (shown_->done() && !finishedSent_) {
    finishedSent_ = true;
    if (hooks_.finished) hooks_.finished();
  }
  if (presented_) return;
  // Nobody to press close: the viewer leaves halfway (Skip) or at the end.
  if (skipHalfway_ ? shown_->elapsed >= shown_->length / 2 : shown_->done()) close();
}

}  // namespace kestrel
