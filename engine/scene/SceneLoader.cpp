/*
 * Reads a scene file in three steps: the top-level members set the scene's name and layer names,
 * then each entry of "objects" goes to BuildObject, then ResolveAll runs what the reading
 * deferred. One ReadContext serves the whole file, and a TemplateLibrary that lives for this call
 * supplies the templates.
 */
#include "engine/scene/SceneLoader.h"

#include "engine/scene/ObjectBuilder.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void LoadScene(Scene& scene, const std::filesystem::path& file, const std::filesystem::path& templates) {
    const Json desc = ReadJsonFile(file);
    TemplateLibrary library(scene, templates);
    ReadContext ctx(scene, file.string(), &library);
    if (!desc.is_object()) ctx.Fail("", "a scene file holds an object with \"scene\" and \"objects\"");
    for (auto it = desc.begin(); it != desc.end(); ++it) {
        const std::string& key = it.key();
        const Json& value = it.value();
        if (key.starts_with("//")) continue;
        if (key == "scene") {
            std::string name;
            FieldCodec<std::string>::Read(name, value, "/scene", ctx);
            if (name.empty()) ctx.Fail("/scene", "the scene needs a name");
            scene.SetName(name);
        } else if (key == "layers") {
            if (!value.is_object()) ctx.Fail("/layers", "expected an object of layer names and numbers");
            for (auto layer = value.begin(); layer != value.end(); ++layer) {
                const std::string at = "/layers" + PointerStep(layer.key());
                if (!layer.value().is_number_integer()) ctx.Fail(at, "expected a layer number");
                const int number = layer.value().get<int>();
                // Numbers 0 to 6 are refused, so a scene file cannot rename those layers.
                if (number < 7 || number >= Layers::kCount) ctx.Fail(at, "scene layers are numbered 7..31");
                scene.layers().SetName(number, layer.key());
            }
        } else if (key != "objects") {
            // "objects" is accepted here but built after the loop, when the layer names it may use
            // are set.
            ctx.Fail(PointerStep(key), "unknown member " + Quote(key) + " of a scene");
        }
    }
    if (!desc.contains("scene")) ctx.Fail("", "a scene needs a \"scene\" name");
    if (!desc.contains("objects") || !desc["objects"].is_array())
        ctx.Fail("/objects", "expected an array of objects");
    const Json& objects = desc["objects"];
    for (size_t i = 0; i < objects.size(); ++i)
        BuildObject(objects[i], nullptr, false, "/objects/" + std::to_string(i), ctx);
    // Has to follow the last BuildObject, because a deferred check may look at an object that
    // comes later in the file.
    ctx.ResolveAll();
}

}  // namespace engine
