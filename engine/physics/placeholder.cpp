// Placeholder so the library has a source until its pieces land.
namespace engine {}
