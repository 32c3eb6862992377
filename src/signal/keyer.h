// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyer: turns the learner's key or paddles into key-down and key-up at their own moments.
// A pure state machine on a clock of the caller's: every input carries its own time stamp (the
// input event's time, in milliseconds), and the keyer runs its elements forward to a moment only
// when told to, so a test drives it on a virtual clock and a window on the events' times.
//
//   Keyer keyer(KeyerMode::IambicB, 20);    // 20 words per minute (PARIS)
//   keyer.Input(KeyInput::Dot, true, 1000); // the dot paddle pressed at 1000 ms
//   keyer.RunTo(1200);                      // the elements due up to 1200 ms
//   keyer.TakeEdges()                       // key-down/up since the last call, oldest first
//   keyer.NextChange()                      // when the keyer next changes by itself, if ever
//   keyer.AllUp(t)                          // every input up and the key up at once (focus lost)
//
// Modes:
//   Straight    the key is down while any input is down (a straight key on one key or button)
//   IambicA     a paddle held repeats its element, both squeezed alternate; a paddle pressed during
//               an element is remembered and sent next (dot and dash memory); both released after
//               a squeeze end the keying with the element under way
//   IambicB     the same, but an element the squeeze had asked for is still sent when both are
//               released (the opposite one after the element under way)
//   Ultimatic   both held: the paddle pressed last wins and repeats its element
//
// Contacts bounce: a change of an input within BounceMs of its last accepted change is not taken
// at once; the state it settles to is taken when the window ends. Inputs stamped before the time
// the keyer has reached (out of order, or in the past) count as arriving at that time. Nothing the
// keyer keeps grows with time: a key held or paddles squeezed for minutes only produce edges, which
// the caller takes.
#include <cstdint>
#include <optional>
#include <vector>

namespace zorv {

// Milliseconds of one dot (one unit) at a speed in words per minute of 50 units (PARIS).
double DotMsAtWpm(double wpm);
double WpmOfDotMs(double dotMs);

enum class KeyerMode { Straight, IambicA, IambicB, Ultimatic };

// The dot paddle (the straight key's one input), the dash paddle.
enum class KeyInput { Dot, Dash };

// The key going down or up at a moment (milliseconds).
struct KeyEdge {
    double ms = 0;
    bool down = false;
    bool operator==(const KeyEdge &) const = default;
};

inline constexpr double BounceMs = 2.0;
inline constexpr double KeyerMinWpm = 5;
inline constexpr double KeyerMaxWpm = 60;

// One contact: the first change passes at once, its bounces within BounceMs are held and the state
// they end in is taken when the window closes.
class ContactDebouncer {
  public:
    // A raw change of the contact at `ms`; returns the accepted change, if it makes one now.
    std::optional<KeyEdge> Feed(bool down, double ms);
    // The window closed by `ms`: the contact's settled state, if it differs from the accepted one.
    std::optional<KeyEdge> Settle(double ms);
    // When a held change is due to be settled.
    std::optional<double> PendingUntil() const;
    bool Down() const { return accepted_; }
    void Reset() { *this = ContactDebouncer(); }

  private:
    bool accepted_ = false;
    bool raw_ = false;
    double windowEnd_ = -1e300;
};

class Keyer {
  public:
    Keyer(KeyerMode mode, double wpm);

    void SetMode(KeyerMode mode);
    KeyerMode Mode() const { return mode_; }
    // Clamped to KeyerMinWpm..KeyerMaxWpm; an element under way keeps its length.
    void SetSpeed(double wpm);
    double Speed() const { return wpm_; }
    double UnitMs() const { return unit_; }

    void Input(KeyInput input, bool down, double ms);
    void RunTo(double ms);
    void AllUp(double ms);

    std::vector<KeyEdge> TakeEdges();
    std::optional<double> NextChange() const;
    bool KeyDown() const { return keyDown_; }
    double Now() const { return now_; }

  private:
    enum class Phase { Idle, Mark, Space };
    enum class Element { Dot, Dash };

    bool Held(Element e) const;
    static Element Opposite(Element e) { return e == Element::Dot ? Element::Dash : Element::Dot; }
    void Apply(KeyInput input, bool down, double ms);
    void StartElement(Element e, double ms);
    std::optional<Element> Choose();
    void Emit(bool down, double ms);
    void Step(double ms);

    KeyerMode mode_;
    double wpm_ = 20;
    double unit_ = 60;
    double now_ = 0;
    bool started_ = false;
    ContactDebouncer contacts_[2];
    KeyInput lastPressed_ = KeyInput::Dot;
    Phase phase_ = Phase::Idle;
    Element element_ = Element::Dot;
    double phaseEnd_ = 0;
    bool memory_[2] = {false, false};
    bool squeezed_ = false; // both paddles down at some moment of the element under way
    bool keyDown_ = false;
    std::vector<KeyEdge> edges_;
};

} // namespace zorv
