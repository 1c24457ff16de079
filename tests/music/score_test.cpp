// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "score.h"

namespace {

using namespace orvellin::music;

struct PitchCase {
    const char* name;
    double hz;
};

// googletest finds this by argument-dependent lookup and prints the pitch name instead of the
// struct's raw bytes.
void PrintTo(const PitchCase& c, std::ostream* os) { *os << c.name; }

class PitchTest : public testing::TestWithParam<PitchCase> {};

TEST_P(PitchTest, NameGivesEqualTemperedFrequency) {
    // The tolerance is relative, a millionth of the frequency: 0.00044 Hz for a4 but 0.0000275 Hz
    // for a0, so low notes are held as tightly as high ones.
    EXPECT_NEAR(pitch_frequency(GetParam().name), GetParam().hz, GetParam().hz * 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Names, PitchTest,
                         testing::Values(PitchCase{"a4", 440.0}, PitchCase{"c4", 261.625565},
                                         PitchCase{"b3", 246.941651},  // a B, not a flat
                                         PitchCase{"bb3", 233.081881}, PitchCase{"f#5", 739.988845},
                                         PitchCase{"cb4", 246.941651},  // flat across the octave line
                                         PitchCase{"b#3", 261.625565}, PitchCase{"a0", 27.5}));

TEST(PitchTest, RejectsMalformedNames) {
    // Among the faults are a letter past g, a missing octave, an octave of 9, a second digit, a
    // capital letter and a sharp placed after the octave.
    for (const char* bad : {"", "h4", "c", "c9", "c#", "a44", "A4", "c4#"})
        EXPECT_THROW(pitch_frequency(bad), std::invalid_argument) << bad;
}

constexpr const char* kHeader =
    "tempo 120\n"
    "meter 3/4\n"
    "voice lead flute gain 0.5 pan 0.2\n"
    "voice low  bass\n";

TEST(ScoreTest, ReadsNotesChordsDurationsAndSectionOrder) {
    const std::string text = std::string(kHeader) +
                             "# a comment line\n"
                             "section A   # f#4 here is a comment, not a note\n"
                             "lead @0.5 f#4:1/2 g4 , a4:2 | c5+e5:3 |\n"
                             "low  d2:3 | r:1.5 a1 |\n"
                             "section B\n"
                             "lead r:3\n"
                             "play A B\n"
                             "play A\n";
    const Score s = parse_score(text);
    EXPECT_DOUBLE_EQ(s.tempo, 120);
    EXPECT_EQ(s.beats_per_bar, 3);
    // Section A is two bars and B is one; the two play lines run on from each other as A, B, A.
    EXPECT_DOUBLE_EQ(s.total_beats, 6 + 3 + 6);
    ASSERT_EQ(s.voices.size(), 2u);
    EXPECT_DOUBLE_EQ(s.voices[0].pan, 0.2);

    struct Expect {
        double beat, beats, hz, velocity;
    };
    // A note without a duration takes the one before it, so g4 lasts 0.5 like f#4. The chord c5+e5
    // gives two notes at beat 3, and @0.5 holds for the rest of the line. The second A starts at
    // beat 9, after 6 beats of A and 3 of B.
    const Expect lead[] = {{0, 0.5, 369.994, 0.5},  {0.5, 0.5, 391.995, 0.5}, {1, 2, 440, 0.5},
                           {3, 3, 523.251, 0.5},    {3, 3, 659.255, 0.5},     {9, 0.5, 369.994, 0.5},
                           {9.5, 0.5, 391.995, 0.5}, {10, 2, 440, 0.5},       {12, 3, 523.251, 0.5},
                           {12, 3, 659.255, 0.5}};
    ASSERT_EQ(s.voices[0].notes.size(), std::size(lead));
    for (std::size_t i = 0; i < std::size(lead); ++i) {
        const Note& n = s.voices[0].notes[i];
        EXPECT_DOUBLE_EQ(n.beat, lead[i].beat) << i;
        EXPECT_DOUBLE_EQ(n.beats, lead[i].beats) << i;
        EXPECT_NEAR(n.freq, lead[i].hz, 0.01) << i;
        EXPECT_DOUBLE_EQ(n.velocity, lead[i].velocity) << i;
    }
    EXPECT_TRUE(s.voices[0].notes[2].breath);  // the ',' before a4
    EXPECT_FALSE(s.voices[0].notes[3].breath);
    // The rest is silent, the note after it carries the rest's length.
    ASSERT_EQ(s.voices[1].notes.size(), 4u);
    // d2 fills beats 0 to 3 and the rest runs to 4.5, where a1 begins. The four notes are d2 and
    // a1 from each pass of A, as low has no line in B.
    EXPECT_DOUBLE_EQ(s.voices[1].notes[1].beat, 4.5);
    EXPECT_DOUBLE_EQ(s.voices[1].notes[1].beats, 1.5);
}

TEST(ScoreTest, FrameCountFollowsTempoAndTail) {
    const std::string body = std::string(kHeader) + "section A\nlead a4:3 | a4:3\nplay A\n";
    Score once = parse_score("tail 2\n" + body);
    EXPECT_EQ(frame_count(once), 44100u * 3 + 88200u);  // 6 beats at 120 is 3 s
    // With form loop and no tail line the count is the 3 s of music alone, 132300 frames; the
    // score above has 2 s of tail added, 220500 in all.
    Score loop = parse_score("form loop\n" + body);
    EXPECT_EQ(frame_count(loop), 44100u * 3);
}

struct ErrorCase {
    const char* body;  // after kHeader, which is 4 lines long
    // Any part of the message will do, so a case includes the file and line only where they are to
    // be checked.
    const char* expected;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.expected; }

class ScoreErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(ScoreErrorTest, NamesTheLineAndTheFault) {
    try {
        parse_score(std::string(kHeader) + GetParam().body, "test.score");
        // Reached only when the faulty text is accepted. An exception other than ScoreError passes
        // the catch below and fails the test as well.
        FAIL() << "accepted: " << GetParam().body;
    } catch (const ScoreError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().expected), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ScoreErrorTest,
    testing::Values(
        ErrorCase{"section A\nlead a4:2 | a4:1 |\nplay A\n", "test.score:6: bar line at beat 2"},
        ErrorCase{"section A\nlead a4:3\nlow a2:6\nplay A\n", "test.score:5: in section 'A' voice 'lead' lasts 3"},
        ErrorCase{"section A\nlead a4:2\nplay A\n", "not a whole number of bars"},
        ErrorCase{"section A\nlead a4:3\nplay A C\n", "test.score:7: play: no section 'C'"},
        ErrorCase{"section A\nharp a4:3\nplay A\n", "test.score:6: 'harp' is neither a keyword nor a declared voice"},
        ErrorCase{"section A\nlead a4:0 a4:3\nplay A\n", "bad duration in 'a4:0'"},
        ErrorCase{"section A\nlead a4:1/0 r:3\nplay A\n", "bad duration"},
        ErrorCase{"section A\nlead h4:3\nplay A\n", "bad pitch 'h4'"},
        ErrorCase{"section A\nlead @1.5 a4:3\nplay A\n", "velocity must be 0..1"},
        ErrorCase{"voice x organ\nsection A\nlead a4:3\nplay A\n", "test.score:5: unknown instrument 'organ'"},
        ErrorCase{"voice lead harp\n", "voice 'lead' is declared twice"},
        ErrorCase{"voice y harp volume 2\n", "unknown voice setting 'volume'"},
        ErrorCase{"section A\nlead a4:3\nsection A\nlead a4:3\nplay A\n", "section 'A' is defined twice"},
        ErrorCase{"section A\nlead a4:3\n", "no 'play' line"},
        ErrorCase{"lead a4:3\n", "come before any section"},
        ErrorCase{"tempo fast\n", "expected a number for tempo"},
        ErrorCase{"form twice\n", "form is 'loop' or 'once'"}));

}  // namespace
