#pragma once
// The toolkit's numbers for the keys the key tables type (Qt::Key values),
// so that tests built without its headers can name them. Character keys
// are their character's code (Qt::Key_Percent is '%').

namespace lv6test::toolkit_key {

inline constexpr int Escape = 0x01000000;
inline constexpr int Tab = 0x01000001;
inline constexpr int Backspace = 0x01000003;
inline constexpr int Return = 0x01000004;
inline constexpr int Enter = 0x01000005;  // the keypad's
inline constexpr int Insert = 0x01000006;
inline constexpr int Delete = 0x01000007;
inline constexpr int Home = 0x01000010;
inline constexpr int End = 0x01000011;
inline constexpr int Left = 0x01000012;
inline constexpr int Up = 0x01000013;
inline constexpr int Right = 0x01000014;
inline constexpr int Down = 0x01000015;
inline constexpr int PageUp = 0x01000016;
inline constexpr int PageDown = 0x01000017;
inline constexpr int Shift = 0x01000020;
inline constexpr int Control = 0x01000021;
inline constexpr int Alt = 0x01000023;
inline constexpr int F1 = 0x01000030;  // F(n) is F1 + n - 1
inline constexpr int Clear = 0x0100000B;  // the keypad's 5 without Num Lock
inline constexpr int Eacute = 0xC9;       // é and É
inline constexpr int DeadTilde = 0x01001253;  // a dead key, which types nothing
inline constexpr int AltGr = 0x01001103;
inline constexpr int Euro = 0x20AC;           // AltGr+5 on many layouts

}  // namespace lv6test::toolkit_key
