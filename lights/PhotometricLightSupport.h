#pragma once

#include "UlvoLumoraShaderInterface/DVar.h"

#include "lum/types.h"

// The photometric light's debug variables and the steps of its update that stand on their own: the spot's
// flux conversion, the web placement, and the emitter shape with its mesh.

namespace Ulvo::LumoraShaderInterface {

class GenericPhotometricLight;

// Each is read afresh at every update. The -1 defaults mean "not overridden"; the three sizes override from
// 0 up.
extern DVarDoubleArray LineLightOrientation;
extern DVarBool LineLightDiffuseOrientationSwap;
extern DVarInt PhotometricLightDistribution;
extern DVarInt PhotometricLightShape;
extern DVarDouble PhotometricLightCylinderRadius;
extern DVarDouble PhotometricLightCylinderLength;
extern DVarDouble PhotometricLightSphereRadius;
extern DVarDouble PhotometricLightIntensityMultiplier;

enum PhotometricDistribution : int {
    DistributionSphere = 0,
    DistributionSpot = 1,
    DistributionDiffuse = 2,
    DistributionWeb = 3,
};

enum PhotometricShape : int {
    ShapePoint = 0,
    ShapeRectangle = 1,
    ShapeDisc = 2,
    ShapeSphere = 3,
    ShapeCylinder = 4,
    ShapeLine = 5,
};

// The peak intensity of a cos^(n-1) lobe that falls to one half at the hot spot's half angle, cut at the
// falloff's half angle, carrying the flux. A hot spot of 0 or of pi and more is taken as the narrowest or
// the widest lobe that single precision can tell, and a lobe without solid angle (a falloff of 0) gives 0,
// so the result is always finite for a finite flux.
double spotLumenToCandela(float hotSpot, float fallOff, double flux);

// The spot's "decay" exponent ln 0.5 / ln cos(hotSpot / 2), finite for every finite hot spot as above.
float spotDecay(float hotSpot);

// The web's placement: scale, then translation, then turns about z, y and x (radians), for row vectors.
lum::Mat4f webPlacementMatrix(const lum::Vec3f& rotation, const lum::Vec3f& translation,
                              const lum::Vec3f& scale);

// Scale along the mesh's own axes.
lum::Mat4f scaling(float x, float y, float z);

// The turn that takes +y onto the direction of v; the identity for a zero vector, which has none.
lum::Mat4f turnYOnto(const lum::Vec3f& v);

struct PhotometricEmitter {
    int areaType; // the shape code, sent as "areaType" under the web distribution
    float factor; // multiplies the intensity; 1 where the shape sets none
};

// Decides the light's emitter shape under the distribution, builds its mesh into the geometry (none for a
// shape code outside 0 to 5, or for a geometry without an index) and yields the code and factor.
// unitFactor is one scene unit in the unit code 8193, verticalSpan the web's vertical span in degrees (90
// outside the web). A zero direction turns nothing, and a shape whose factor cannot be formed (a cylinder
// or line without length) has the factor 1.
PhotometricEmitter buildPhotometricEmitter(const GenericPhotometricLight& light, lum::THandle geometry,
                                           int distribution, double unitFactor, float verticalSpan);

} // namespace Ulvo::LumoraShaderInterface
