// The resources that the build embeds in the module: its registry scripts, from the files
// under frame/registry/.
#pragma once

#include "platform/AtlModule.h"

#include <span>

// Registry scripts, resource type "REGISTRY".
inline constexpr UINT IDR_DADUVOVO = 101;
inline constexpr UINT IDR_FLYMOTION = 102;
inline constexpr UINT IDR_FLYROUTE = 104;
inline constexpr UINT IDR_LINEFLYSEGMENT = 107;
inline constexpr UINT IDR_CIRCLEFLYSEGMENT = 108;
inline constexpr UINT IDR_FREEFLYSEGMENT = 109;
inline constexpr UINT IDR_FLYCONTROL = 110;

std::span<const ModuleResource> ModuleResources();
