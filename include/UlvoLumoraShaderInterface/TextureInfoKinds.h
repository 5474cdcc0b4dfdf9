#pragma once

// The twelve texture description kinds.
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/TextureInfoGradient.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"
