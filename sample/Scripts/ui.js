// The screen's side of the game: the interface (HarbourScreen, placed by the
// scene) calls lampButtonPressed with the lamp count when the player presses
// "Light the lamp"; the first press starts the lamp, a later one rings the
// lamp's bell again (sound.js).
function lampButtonPressed(lamps) {
    GameLog.Log('Harbour Lights: the lamp button was pressed, lamps ' + lamps);
    if (harbour.lampStarted)
        ringTheBell(harbourFrame());
    else
        startLamp();
}
