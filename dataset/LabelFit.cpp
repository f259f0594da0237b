/*
 * Measures how well characters fit the models of codes, as a distance from the code's mean divided
 * by that code's spread. FitsOfPage first turns each inked character into a shape, then has FitTo
 * compare it with the character's own code; the stored shapes can be compared with other codes
 * later.
 */
#include "dataset/LabelFit.h"

#include <algorithm>

namespace qins::dataset {
namespace {

// A floor for the divisor, so that a code with nearly equal samples does not make small
// differences look huge: a distance of 0.03 at a spread of 0.005 gives 1.5, not 6.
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
    // The borrowed code is put back, since FitTo tells the character's own code from others by it.
    if (shape)
        shape->Code = character.Code;
    return shape;
}

std::optional<double> FitTo(const CodeModels& models, const CodeModels::SampleShape& shape,
                            std::uint16_t code) {
    const CodeModel* model = models.Find(code);
    if (!model)
        return std::nullopt;
    std::optional<float> distance;
    if (code == shape.Code) {
        // Under its own code the character helped to form the mean, so it is left out of it;
        // otherwise it would seem to fit too well.
        distance = models.DistanceLeftOut(shape);
    } else {
        CodeModels::SampleShape as = shape;
        as.Code = code;
        distance = models.DistanceFromMean(as);
    }
    if (!distance)
        return std::nullopt;
    return *distance / SpreadOf(*model);
}

PageFits FitsOfPage(const CodeModels& models, const std::vector<CharacterFeatures>& chars) {
    PageFits fits;
    // Both lists get one entry for each character, empty where there is no shape or fit, so that
    // indices match those of chars.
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
