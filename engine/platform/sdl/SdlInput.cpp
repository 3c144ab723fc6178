/*
 * Translates SDL events into calls on the sink: handle switches on the event type, converts the
 * position through the current mapping and passes the touch on through emit. Touches that are down
 * are recorded in mouseDown_ and fingers_, and that record gates the rest: a move or release
 * without a recorded press is swallowed, and so is a repeated press. A release and cancelAll both
 * drop the record before calling the sink, so a sink that calls back in finds the touch already
 * gone.
 */
#include "engine/platform/sdl/SdlInput.h"

#include <set>

namespace engine {

namespace {
constexpr int kMouseTouchId = 0;
}

Vec2 SdlInput::fromWindow(float x, float y) const {
    // The origin is in drawable pixels, so scaling comes first: at 2 pixels per unit with an
    // origin of 100, x = 80.5 gives 161 - 100 = 61.
    Vec2 pixel{x * mapping_.pixelsPerUnit.x - mapping_.origin.x,
               y * mapping_.pixelsPerUnit.y - mapping_.origin.y};
    return mapping_.view ? mapping_.view->toDesign(pixel) : pixel;
}

Vec2 SdlInput::fromFinger(float nx, float ny) const {
    // Without a view the normalised position goes out as it came, not in design points.
    if (!mapping_.view) return {nx, ny};
    // A finger is placed over the whole window; the drawn area may be only part of it.
    Size whole = mapping_.drawable;
    // Written as a negated test so that a NaN size falls back to the frame size too, as does the
    // mapping's default of zero.
    if (!(whole.width > 0) || !(whole.height > 0)) whole = mapping_.view->frameSize();
    return mapping_.view->toDesign(
        {nx * whole.width - mapping_.origin.x, ny * whole.height - mapping_.origin.y});
}

void SdlInput::emit(TouchPhase phase, int id, Vec2 design) {
    if (sink_.touch) sink_.touch(phase, Touch{id, design});
}

bool SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events SDL makes up from fingers would be the same touch twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return true;
            // A second press while the button is held would begin touch 0 twice.
            if (mouseDown_) return true;
            // A mouse reports whole units; its pointer stands in the middle of one.
            mouseDown_ = fromWindow(e.button.x + 0.5f, e.button.y + 0.5f);
            emit(TouchPhase::Began, kMouseTouchId, *mouseDown_);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return true;
            mouseDown_ = fromWindow(e.motion.x + 0.5f, e.motion.y + 0.5f);
            emit(TouchPhase::Moved, kMouseTouchId, *mouseDown_);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_)
                return true;
            mouseDown_.reset();
            emit(TouchPhase::Ended, kMouseTouchId,
                 fromWindow(e.button.x + 0.5f, e.button.y + 0.5f));
            return true;
        case SDL_FINGERDOWN: {
            auto key = std::make_pair(e.tfinger.touchId, e.tfinger.fingerId);
            if (fingers_.count(key)) return true;
            // The lowest id not in use, from 1 up: with 1 and 3 down, the next finger gets 2.
            std::set<int> used;
            for (const auto& [k, f] : fingers_) used.insert(f.id);
            int id = 1;
            while (used.count(id)) ++id;
            Vec2 at = fromFinger(e.tfinger.x, e.tfinger.y);
            fingers_[key] = Finger{id, at};
            emit(TouchPhase::Began, id, at);
            return true;
        }
        case SDL_FINGERMOTION: {
            auto it = fingers_.find({e.tfinger.touchId, e.tfinger.fingerId});
            if (it == fingers_.end()) return true;
            it->second.last = fromFinger(e.tfinger.x, e.tfinger.y);
            emit(TouchPhase::Moved, it->second.id, it->second.last);
            return true;
        }
        case SDL_FINGERUP: {
            auto it = fingers_.find({e.tfinger.touchId, e.tfinger.fingerId});
            if (it == fingers_.end()) return true;
            // Copied out first, because erase invalidates the iterator.
            int id = it->second.id;
            fingers_.erase(it);
            emit(TouchPhase::Ended, id, fromFinger(e.tfinger.x, e.tfinger.y));
            return true;
        }
        case SDL_KEYUP:
            switch (e.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_BACKSPACE:
                case SDLK_AC_BACK:
                    if (sink_.keyReleased) sink_.keyReleased(KeyCode::Back);
                    break;
                default:
                    break;
            }
            // Any key release counts as handled, mapped or not; key presses fall to the default
            // and do not.
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return false;
            cancelAll();
            return true;
        default:
            return false;
    }
}

void SdlInput::cancelAll() {
    if (mouseDown_) {
        Vec2 at = *mouseDown_;
        mouseDown_.reset();
        emit(TouchPhase::Cancelled, kMouseTouchId, at);
    }
    // Moved to a local so that a sink changing fingers_ cannot disturb the loop. A moved-from map
    // is not guaranteed to be empty, hence the clear.
    auto fingers = std::move(fingers_);
    fingers_.clear();
    for (const auto& [key, f] : fingers) emit(TouchPhase::Cancelled, f.id, f.last);
}

}  // namespace engine
