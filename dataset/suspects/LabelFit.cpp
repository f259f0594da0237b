#include "dataset/suspects/LabelFit.h"

#include <algorithm>

namespace qins::dataset {
namespace {

constexpr float LeastShapeSpread = 0.02f;

} // namespace

double SpreadOf(const CodeModel& model) {
    return std::max(model.ShapeSpread, LeastShapeSpread);
}

std::optional<CodeModels::SampleShape> ShapeForAnyCode(const CodeModels& models,
                                                       const CharacterFeatures& character) {
    if (models.Find(character.Code))
        return models.ShapeOf(character);
    // ShapeOf reads the ink alone once the code has a model: any modelled code will do.
    const auto modelled = std::find_if(models.Models.begin(), models.Models.end(),
                                       [&](const CodeModel& m) { return models.Find(m.Code); });
    if (modelled == models.Models.end())
        return std::nullopt;
    CharacterFeatures as = character;
    as.Code = modelled->Code;
    std::optional<CodeModels::SampleShape> shape = models.ShapeOf(as);
    if (shape)
        shape->Code = character.Code;
    return shape;
}

std::optional<double> FitTo(const CodeModels& models, const CodeModels::SampleShape& shape,
                            std::uint16_t code) {
    if (!models.Find(code))
        return std::nullopt;
    CodeModels::SampleShape as = shape;
    as.Code = code;
    // Against the nearest of the code's shapes (a style, or its mean), in that shape's spread;
    // its own code's tallies hold the sample, so it is measured there as if left out.
    const std::optional<CodeModels::OwnFit> fit = models.FitOf(as);
    if (!fit)
        return std::nullopt;
    const float distance = code == shape.Code ? fit->LeftOut : fit->Distance;
    return distance / std::max(fit->Spread, LeastShapeSpread);
}

PageFits FitsOfPage(const CodeModels& models, const std::vector<CharacterFeatures>& chars) {
    PageFits fits;
    fits.Shapes.reserve(chars.size());
    fits.Own.reserve(chars.size());
    for (const CharacterFeatures& c : chars) {
        fits.Shapes.push_back(c.HasInk() ? ShapeForAnyCode(models, c) : std::nullopt);
        fits.Own.push_back(fits.Shapes.back() ? FitTo(models, *fits.Shapes.back(), c.Code)
                                              : std::nullopt);
    }
    return fits;
}

} // namespace qins::dataset
