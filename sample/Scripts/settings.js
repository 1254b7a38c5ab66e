// The settings panel's side of the game: the panel (HarbourSettings, placed
// by the scene) calls settingsBellVolume with the slider's volume from 0 to 1
// and settingsSparks with the toggle's state. The volume takes effect the
// next time the bell rings; sparks switched off stop rising from the beacon
// (the ones in the air fly on), and switched on rise again once the lamp
// burns.
var harbourSettings = { sparks: true };

function settingsBellVolume(volume) {
    lampBell.volume = volume;
    GameLog.Log('Harbour Lights: the bell volume is set to ' + Math.round(volume * 100) + '% in frame ' +
                harbourFrame());
}

function settingsSparks(on) {
    harbourSettings.sparks = on;
    var sparks = harbourPhysics.sparks ? harbourPhysics.sparks.GetComponent('ParticleSystem') : null;
    if (sparks) {
        if (on)
            sparks.Play();
        else
            sparks.Stop();
    }
    GameLog.Log('Harbour Lights: the sparks are switched ' + (on ? 'on' : 'off') + ' in frame ' + harbourFrame());
}

// Sparks switched off before the lamp starts stay off when it does.
onLampStarted(function () {
    if (!harbourSettings.sparks && harbourPhysics.sparks)
        harbourPhysics.sparks.GetComponent('ParticleSystem').Stop();
});
