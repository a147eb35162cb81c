#pragma once
// The character's view and movement model, declared with the character's records.
namespace sortie::CharacterHelper {

// The view the character is played in.
enum class CameraType { ThirdPerson = 0, FirstPerson = 1, TopDown = 2 };

// Realistic skips the root-motion step; only remote copies keep it (activation sets every
// other character to FastAndAccurate).
enum class MovementType { Realistic = 0, FastAndAccurate = 1 };

// Classified direction of movement (locomotion.h classifies it).
enum class Direction {
    Forward = 0,
    Backward = 1,
    Left = 2,
    Right = 3,
    Stationary = 4,
    ForwardLeft = 5,
    ForwardRight = 6,
    BackwardLeft = 7,
    BackwardRight = 8,
};

}  // namespace sortie::CharacterHelper
