// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The decoder that follows the learner: from the key's time-stamped down and up (a straight key or
// the keyer's output) it tells dots from dashes and the gaps between elements, characters and
// words, and gives the text as it is sent.
//
//   Decoder decoder(tables, 20);     // the course's alphabet; the speed to expect at first
//   decoder.Key(edge)                // a key-down or key-up at its moment
//   decoder.Idle(ms)                 // no edge until ms: a character or a word that ended is given
//   decoder.TakeText()               // the text decoded since the last call
//   decoder.Elements()               // each mark and gap as it was taken, for the fist figures
//   decoder.Wpm()                    // the speed it follows now
//
// How it follows: a character's marks are told apart by their lengths against each other (a dash
// is about three dots, so the longest jump in length between its sorted marks divides them); only
// a character whose marks are all alike is judged by the unit followed so far. The gaps are judged
// by the unit, drawn towards the character's own elements as they come, so a learner who speeds up
// by half is followed within a character or two. After each character the unit moves towards what
// it measured. The sender's proportions are followed too, more slowly: a learner whose letters are
// 1.8 units apart, or who spaces them widely, keeps the gaps inside letters apart from those
// between them, the limit lying between the two (their geometric mean).
//
// A pattern of no character that the gaps standing out inside it divide into characters is taken
// as letters run together. Any other pattern that is no character of the alphabet is shown as such, its dots and dashes between
// angle brackets ("<..--.->"); a mark held far longer than a dash (a key held down) ends the
// character with "<hold>" and teaches the unit nothing. Edges stamped before the last one count as
// coming at its moment; a second down without an up between them is ignored. What the decoder
// keeps is bounded: a character holds at most MaxMarks marks (more make it unknown), and the
// element log keeps the last ElementLogSize entries.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "content/alphabet.h"
#include "signal/keyer.h"

namespace zorv {

enum class ElementKind { Dot, Dash, ElementGap, CharGap, WordGap };

// One mark or gap as the decoder took it.
struct TimedElement {
    ElementKind kind;
    double ms;
};

class Decoder {
  public:
    static constexpr std::size_t MaxMarks = 24;
    static constexpr std::size_t ElementLogSize = 4096;

    Decoder(const AlphabetTables &tables, double startWpm);

    void Key(KeyEdge edge);
    void Idle(double ms);
    // A new sending: what is under way is dropped, the unit followed so far kept.
    void Restart();

    std::u32string TakeText();
    // A character or a word gap under way: Idle has something to give later.
    bool Pending() const { return keyDown_ || charOpen_ || (afterChar_ && !spaceGiven_); }
    const std::deque<TimedElement> &Elements() const { return log_; }
    double UnitMs() const { return unit_; }
    double Wpm() const;
    double DashRatio() const { return ratio_; }

  private:
    struct Mark {
        double ms;
        bool dash = false;
    };
    void Classify();
    double LocalUnit();
    double CharThreshold();
    double WordThreshold() const;
    double PauseThreshold() const { return 2 * wordRatio_ * unit_; }
    void EndCharacter();
    void EndGap(double gap);
    void Learn();
    void LearnCharGap(double gap);
    std::optional<char32_t> Lookup(const Text &pattern) const;
    void Log(ElementKind kind, double ms);

    std::vector<std::pair<Text, char32_t>> codes_;
    double unit_;
    // The sender's own proportions, in units: dash to dot, and the three gaps.
    double ratio_ = 3.0;
    double elementRatio_ = 1.0;
    double charRatio_ = 3.0;
    double wordRatio_ = 7.0;
    bool lastKnown_ = false; // the character given last was one of the alphabet
    bool keyDown_ = false;
    bool any_ = false;      // an edge has come
    double lastEdge_ = 0;
    std::vector<Mark> marks_;
    std::vector<double> gaps_; // the element gaps of the character under way
    bool overflow_ = false;    // more marks than MaxMarks
    bool held_ = false;        // a mark held far longer than a dash
    bool charOpen_ = false;    // marks since the last character was given
    bool afterChar_ = false;   // a character was given and no gap after it judged yet
    bool spaceGiven_ = false;
    std::u32string text_;
    std::deque<TimedElement> log_;
};

} // namespace zorv
