#pragma once

class b2Contact;

namespace engine {

// Blocks laid side by side make one flat surface, but Box2D sees separate boxes: a ball
// meeting the surface at the seam also meets the corner of the next box, which throws it
// off sideways and, with two restitution impulses, speeds it up. Where the other side of
// a corner is covered by another static piece, the corner contact is turned into a contact
// with the face that goes on across the seam.
class Seams {
  public:
    // For a touching contact of a static polygon with a dynamic circle, before it is solved.
    static void straighten(b2Contact& contact);
};

}  // namespace engine
