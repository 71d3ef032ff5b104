#include "bench/sim/arm_model.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
// Integration step: ten per servo period keeps the mechanical time constant
// (some 40 ms) and the friction switching well resolved.
constexpr double kSubstep = 0.00022;

}  // namespace

ArmModel::ArmModel(const ArmParams& params)
    : p_(params),
      lowStop_(params.lowStopDegrees * kDegree),
      highStop_(params.highStopDegrees * kDegree),
      noise_(params.flickerSeed) {
    p_.sensorStepPoints = std::clamp(p_.sensorStepPoints, 1, 4096);
    p_.flickerSteps = std::clamp(p_.flickerSteps, 0, 4096);
}

double ArmModel::AngleDegrees() const { return theta_ / kDegree; }

double ArmModel::MotorSpeed() const { return omega_ * Ratio(); }

double ArmModel::RatioAt(double theta) const {
    // Screw length X from the motor pivot B to the nut pin C, and how fast it
    // shortens as the arm rises; the screw turns 2π per lead of travel.
    const double s = std::sin(theta), co = std::cos(theta);
    const double x = std::sqrt(p_.a * p_.a + p_.b * p_.b + p_.c * p_.c + 2.0 * p_.c * (p_.a * co - p_.b * s));
    const double shorten = p_.c * (p_.a * s + p_.b * co) / x;  // -dX/dθ
    return p_.gearRatio * 2.0 * kPi / p_.screwLead * shorten;
}

double ArmModel::GravityTorque(double theta) const {
    if (!vertical_) return 0.0;
    const double moment = p_.armMass * p_.armCentre + masses_ * p_.massKg * p_.massLever;
    return moment * p_.gravity * std::cos(theta);
}

double ArmModel::MassesTorque(double theta) const {
    if (!vertical_) return 0.0;
    return masses_ * p_.massKg * p_.massLever * p_.gravity * std::cos(theta);
}

double ArmModel::Inertia(double theta) const {
    const double r = RatioAt(theta);
    return p_.armInertia + masses_ * p_.massKg * p_.massLever * p_.massLever + p_.motorInertia * r * r;
}

void ArmModel::SetAngleDegrees(double degrees) {
    theta_ = std::clamp(degrees * kDegree, lowStop_, highStop_);
    omega_ = 0.0;
    current_ = 0.0;
}

void ArmModel::SetAngleFromPoints(int points) {
    // A fifth of a point inside, so the sensor's rounding lands on `points`.
    SetAngleDegrees((points - p_.sensorZeroPoints + 0.2) / p_.pointsPerRadian / kDegree);
}

void ArmModel::SetLoad(int masses) { masses_ = std::clamp(masses, 0, 3); }

int ArmModel::Sensor(int flickerSteps) const {
    const double step = p_.sensorStepPoints;
    const double level = std::floor((p_.sensorZeroPoints + theta_ * p_.pointsPerRadian) / step + 0.5);
    // The top of the scale is the last whole step within 4095.
    const double top = std::floor(4095.0 / step) * step;
    return static_cast<int>(std::clamp((level + flickerSteps) * step, 0.0, top));
}

void ArmModel::DrawFlicker() {
    if (p_.flickerSteps == 0) return;
    // splitmix64: the same seed gives the same flicker on every machine.
    std::uint64_t z = (noise_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    const std::uint64_t span = 2 * static_cast<std::uint64_t>(p_.flickerSteps) + 1;
    flicker_ = static_cast<int>(z % span) - p_.flickerSteps;
}

std::int64_t ArmModel::EncoderCounts() const {
    return static_cast<std::int64_t>(std::floor(theta_ * p_.encoderCountsPerRadian + 0.5));
}

void ArmModel::Run(double seconds, double volts, double currentLimitAmps, bool powered) {
    DrawFlicker();
    volts = std::clamp(volts, -p_.supplyVolts, p_.supplyVolts);
    if (!powered) {
        omega_ = 0.0;
        current_ = 0.0;
        volts_ = 0.0;
        return;
    }
    volts_ = volts;
    const double limit = std::max(0.0, currentLimitAmps);
    while (seconds > 1e-12) {
        const double dt = std::min(kSubstep, seconds);
        Substep(dt, volts, limit);
        seconds -= dt;
    }
}

void ArmModel::Substep(double dt, double volts, double limit) {
    const double r = RatioAt(theta_);
    const double motorSpeed = omega_ * r;
    current_ = std::clamp((volts - p_.torqueConstant * motorSpeed) / p_.resistanceOhms, -limit, limit);

    // Torques about the arm pivot.
    const double drive = r * (p_.torqueConstant * current_ - p_.motorViscous * motorSpeed) -
                         GravityTorque(theta_) - p_.pivotViscous * omega_;
    const double dry = r * p_.motorDryFriction;
    const double inertia = Inertia(theta_);
    // The reflected motor inertia changes with the angle: its share of the
    // kinetic energy gives the term ½ J'(θ) ω².
    const double h = 1e-4;
    const double dInertia = (Inertia(theta_ + h) - Inertia(theta_ - h)) / (2.0 * h);
    const double net = drive - 0.5 * dInertia * omega_ * omega_;

    if (omega_ == 0.0 && std::fabs(net) <= dry) return;  // stuck
    const double direction = omega_ != 0.0 ? (omega_ > 0 ? 1.0 : -1.0) : (net > 0 ? 1.0 : -1.0);
    double next = omega_ + (net - direction * dry) / inertia * dt;
    // Dry friction stops the arm; it never turns it round.
    if (omega_ != 0.0 && next * omega_ < 0.0) next = 0.0;
    theta_ += 0.5 * (omega_ + next) * dt;
    omega_ = next;
    if (theta_ < lowStop_) {
        theta_ = lowStop_;
        if (omega_ < 0) omega_ = 0.0;
    } else if (theta_ > highStop_) {
        theta_ = highStop_;
        if (omega_ > 0) omega_ = 0.0;
    }
}

}  // namespace sim
