#include "engine/platform/desktop/OverlayRenderer.h"

#include "engine/platform/desktop/DesktopHost.h"

namespace engine {

void OverlayRenderer::endFrame() {
    if (host_.wantsPicture()) {
        // The toast that tells where the picture went comes with the next frame.
        inner_->endFrame();
        host_.pictureTaken(inner_->readPixels());
        return;
    }
    host_.overlay().draw(*inner_);
    inner_->endFrame();
}

}  // namespace engine
