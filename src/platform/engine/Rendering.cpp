// Registration of the rendering data components. Depends on: TypeRegistry.
#include "platform/engine/Rendering.h"

#include "platform/engine/TypeRegistry.h"

namespace bw {

// Binds the names used in scene files to component members by chaining one entry per loadable
// field onto a type registry, so that SceneBuilder can create a component from its type string and
// fill it through those entries.
void Camera::Register(TypeRegistry& r) {
  r.Add<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("depth", &Camera::depth);
}

void Light::Register(TypeRegistry& r) {
  r.Add<Light>("Light").Field("color", &Light::color).Field("intensity", &Light::intensity).Field("ambient", &Light::ambient);
}

// Within limits the field entered just before it, so each range must directly follow its own Field
// call: timeOfDay 0 to 24, lakeFill 0 to 1.
void Environment::Register(TypeRegistry& r) {
  r.Add<Environment>("Environment")
      .Field("fogStart", &Environment::fogStart)
      .Field("fogEnd", &Environment::fogEnd)
      .EnumField("weather", &Environment::weather,
                 {{"clear", WeatherKind::Clear},
                  {"overcast", WeatherKind::Overcast},
                  {"dusk", WeatherKind::Dusk},
                  {"snow", WeatherKind::Snow},
                  {"rain", WeatherKind::Rain}})
      .Field("timeOfDay", &Environment::timeOfDay)
      .Within(0.0, 24.0)
      .Field("lakeFill", &Environment::lakeFill)
      .Within(0.0, 1.0);
}

// The cached lookup members stay unregistered; ModelIndex compares names, so a loaded model is
// resolved on first use.
void ModelRenderer::Register(TypeRegistry& r) {
  r.Add<ModelRenderer>("ModelRenderer")
      .Field("model", &ModelRenderer::model)
      .Field("tint", &ModelRenderer::tint)
      .Field("seed", &ModelRenderer::seed)
      .Field("viewModel", &ModelRenderer::viewModel)
      .Field("muzzleFlash", &ModelRenderer::muzzleFlash);
}

}  // namespace bw
