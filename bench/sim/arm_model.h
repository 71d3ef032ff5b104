#pragma once
// The bench arm behind a simulated axis board: a DC motor drives a screw
// through a 1:1 gear stage; the nut, pinned to the arm, turns the arm about
// its pivot. The arm swings in a vertical plane (gravity depends on the
// angle) or a horizontal one, carries 0 to 3 masses, and rubs (viscous and
// dry friction). A 12-bit sensor reads the arm angle; an incremental encoder
// on the pivot counts it too. Everything is plain deterministic arithmetic,
// the sensor's flicker included (drawn from a seed).

#include <cstdint>

namespace sim {

struct ArmParams {
    // Motor and drive.
    double supplyVolts = 24.0;        // full command (255) puts this on the motor
    double resistanceOhms = 3.0;
    double torqueConstant = 0.0555;   // N·m per A, and V·s per rad of back-EMF
    double motorInertia = 6.0e-5;     // kg·m², motor and screw, at the motor
    double motorViscous = 2.0e-5;     // N·m·s per rad, at the motor
    double motorDryFriction = 0.006;  // N·m, at the motor
    double gearRatio = 1.0;           // motor turns per screw turn

    // Screw and linkage (pivot A, motor body pivot B, nut pin C on the arm).
    double screwLead = 0.004;  // m per screw turn
    double a = 0.0695;         // m, B relative to A along x
    double b = 0.081;          // m, B relative to A along y
    double c = 0.082;          // m, A to C along the arm

    // Arm.
    double armMass = 0.35;        // kg
    double armCentre = 0.12;      // m, pivot to the arm's centre of mass
    double armInertia = 0.0070;   // kg·m² about the pivot, without masses
    double pivotViscous = 0.002;  // N·m·s per rad
    double massKg = 0.650;        // one added mass
    double massLever = 0.220;     // m, pivot to the added masses
    double gravity = 9.81;

    // Sensor and travel, in degrees of arm angle (0° horizontal, 90° up).
    double pointsPerRadian = 2470.0;
    double sensorZeroPoints = 120.0;  // reading at 0°
    double lowStopDegrees = -3.5;     // mechanical end stops, just beyond the
    double highStopDegrees = 93.0;    // sensor's 0 and 4095
    double encoderCountsPerRadian = 9880.0;
    // The sensor reads in steps of this many points of the 0-4095 scale, and
    // the reading the board answers wavers by up to `flickerSteps` steps
    // either way, drawn anew every servo period from `flickerSeed` (the same
    // seed, the same flicker).
    int sensorStepPoints = 1;
    int flickerSteps = 0;
    std::uint64_t flickerSeed = 1;
    // End-of-travel switches (digital inputs 1 and 2), closed beyond these.
    double lowSwitchDegrees = -2.5;
    double highSwitchDegrees = 92.0;
};

class ArmModel {
public:
    explicit ArmModel(const ArmParams& params = ArmParams());

    const ArmParams& Params() const { return p_; }

    // Drives the motor for `seconds` with the given voltage (already clamped
    // to the supply). Without power the motor is disconnected and the screw,
    // which does not back-drive by itself, holds the arm where it is.
    // `currentLimitAmps` caps the motor current (the drive's current loop).
    void Run(double seconds, double volts, double currentLimitAmps, bool powered);

    // Places the arm by hand (the motor unpowered): the angle is kept within
    // the end stops and the arm comes to rest there.
    void SetAngleDegrees(double degrees);
    // The same, at the angle where the 12-bit sensor reads `points` (outside
    // 0-4095 the angle goes on at the same scale, up to the end stops).
    void SetAngleFromPoints(int points);
    void SetLoad(int masses);  // 0 to 3
    int Load() const { return masses_; }
    void SetVerticalPlane(bool vertical) { vertical_ = vertical; }
    bool VerticalPlane() const { return vertical_; }

    double AngleRadians() const { return theta_; }
    double AngleDegrees() const;
    double ArmSpeed() const { return omega_; }            // rad/s
    double MotorSpeed() const;                            // rad/s at the motor
    double MotorCurrent() const { return current_; }      // A, + lifts the arm
    double MotorVolts() const { return volts_; }
    // Motor turns per arm radian at the present angle (60 to 140 over the
    // travel).
    double Ratio() const { return RatioAt(theta_); }
    double RatioAt(double theta) const;
    // Load torque of gravity about the pivot (N·m, + pulls the arm down):
    // the arm and its masses, and the added masses' share alone.
    double GravityTorque(double theta) const;
    double MassesTorque(double theta) const;

    bool LowSwitch() const { return AngleDegrees() <= p_.lowSwitchDegrees; }
    bool HighSwitch() const { return AngleDegrees() >= p_.highSwitchDegrees; }

    // 12-bit sensor reading, 0 to 4095: the angle to the sensor's step. The
    // board's loop runs on it, so the arm moves the same whatever the flicker.
    int SensorPoints() const { return Sensor(0); }
    // The same with the flicker of the present servo period: what the board
    // answers.
    int SensorReading() const { return Sensor(flicker_); }
    // Pivot encoder, counts from an arbitrary origin (64-bit, never wraps).
    std::int64_t EncoderCounts() const;

private:
    void Substep(double dt, double volts, double currentLimitAmps);
    void DrawFlicker();
    int Sensor(int flickerSteps) const;
    double Inertia(double theta) const;

    ArmParams p_;
    double theta_ = 0.0;
    double omega_ = 0.0;
    double current_ = 0.0;
    double volts_ = 0.0;
    int masses_ = 0;
    bool vertical_ = true;
    double lowStop_;
    double highStop_;
    std::uint64_t noise_;
    int flicker_ = 0;  // steps
};

}  // namespace sim
