#include "dataset/suspects/ShapeMetric.h"

#include <Eigen/Dense>
#include <algorithm>

namespace qins::dataset {
namespace {

// The ridge, as a share of the mean variance of a direction: enough that the weakest kept
// directions do not weigh a thousand times the strongest.
constexpr double RidgeShare = 0.1;
// The strongest directions that hold this share of the variance are kept each on its own.
constexpr double KeptShare = 0.9;
// The deviations are added to the scatter this many at a time.
constexpr std::size_t Block = 256;

} // namespace

using RowMatrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

struct WithinCodeScatter::Sums {
    Eigen::MatrixXf Scatter = Eigen::MatrixXf::Zero(ShapeSize, ShapeSize); // its lower half
    std::vector<std::array<float, ShapeSize>> Pending;
    std::size_t Added = 0;
};

WithinCodeScatter::WithinCodeScatter() : Held(std::make_unique<Sums>()) {}
WithinCodeScatter::~WithinCodeScatter() = default;

void WithinCodeScatter::Add(const std::array<float, ShapeSize>& deviation) {
    Held->Pending.push_back(deviation);
    ++Held->Added;
    if (Held->Pending.size() == Block)
        Flush();
}

void WithinCodeScatter::Flush() {
    if (Held->Pending.empty())
        return;
    const Eigen::Map<const RowMatrix> block(
        Held->Pending[0].data(), static_cast<Eigen::Index>(Held->Pending.size()), ShapeSize);
    Held->Scatter.selfadjointView<Eigen::Lower>().rankUpdate(block.transpose());
    Held->Pending.clear();
}

ShapeMetric WithinCodeScatter::Metric(double freedom) {
    Flush();
    ShapeMetric metric;
    if (Held->Added == 0 || freedom < 2)
        return metric;
    const Eigen::MatrixXf& scatter = Held->Scatter;
    const Eigen::MatrixXf covariance =
        Eigen::MatrixXf(scatter.selfadjointView<Eigen::Lower>()) / static_cast<float>(freedom);
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXf> solver(covariance);
    // In ascending order: the strongest last.
    const Eigen::VectorXd values = solver.eigenvalues().cast<double>().cwiseMax(0.0);
    const double trace = values.sum();
    if (trace <= 0)
        return metric;
    const double ridge = RidgeShare * trace / ShapeSize;
    double held = 0;
    std::size_t kept = 0;
    while (kept < ShapeSize && held < KeptShare * trace)
        held += values[static_cast<Eigen::Index>(ShapeSize - 1 - kept++)];
    metric.Kept = kept;
    const double rest =
        kept < ShapeSize ? (trace - held) / static_cast<double>(ShapeSize - kept) : 0;
    metric.Rest = 1 / (rest + ridge);
    metric.Axes.resize(kept * ShapeSize);
    for (std::size_t k = 0; k < kept; ++k) {
        const auto column = static_cast<Eigen::Index>(ShapeSize - 1 - k);
        metric.Weights.push_back(static_cast<float>(1 / (values[column] + ridge) - metric.Rest));
        for (std::size_t i = 0; i < ShapeSize; ++i)
            metric.Axes[k * ShapeSize + i] =
                solver.eigenvectors()(static_cast<Eigen::Index>(i), column);
    }
    return metric;
}

void ShapeMetric::Project(const std::array<float, ShapeSize>& unit, float* out) const {
    const Eigen::Map<const RowMatrix> axes(Axes.data(), static_cast<Eigen::Index>(Kept), ShapeSize);
    Eigen::Map<Eigen::VectorXf>(out, static_cast<Eigen::Index>(Kept)) =
        axes * Eigen::Map<const Eigen::VectorXf>(unit.data(), ShapeSize);
}

double ShapeMetric::Squared(const float* a, const float* b, double plainSquared) const {
    // Every direction weighs Rest; the kept ones their own weight, which is more.
    double weighted = 0;
    for (std::size_t k = 0; k < Kept; ++k) {
        const double d = static_cast<double>(a[k]) - b[k];
        weighted += static_cast<double>(Weights[k]) * d * d;
    }
    return weighted + Rest * std::max(0.0, plainSquared);
}

} // namespace qins::dataset
