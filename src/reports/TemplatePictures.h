#pragma once

// The template screen's own pictures, added to the program's image list:
// "PrintPreview" and "PrintPreviewDisabled" (a page under a magnifying glass)
// and "BlueDot".
namespace TemplatePictures {

// Adds them once; later calls do nothing.
void registerPictures();

} // namespace TemplatePictures
