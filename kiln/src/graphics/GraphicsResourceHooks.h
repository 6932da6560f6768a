#pragma once
// The graphics layer's side of the resource kinds "picture",
// "texture_atlas" (the PictureFactory of ResourceHooks.h), "vta" (the
// VTAModelLoader), "font" (the FontLoader) and "special_object" (the
// SpecialObjectFactory), and of the device
// reset (every graphic object rebuilds its vertices).
//
// The start-up calls installGraphicsResourceHooks() once, after the resource
// manager exists and before the first resource list is read; the program's
// frame flushes the draw queue with kiln::flushDrawQueue (GraphicObject.h).

namespace kiln {

// Installs the picture factory, the VTA model loader, the font loader and the
// special-object factory in resourceHooks() and
// GraphicObject::invalidateAll as the scene manager's invalidateGraphicObjects.
void installGraphicsResourceHooks();
// Takes them out again (shutdown, tests).
void removeGraphicsResourceHooks();

}  // namespace kiln
