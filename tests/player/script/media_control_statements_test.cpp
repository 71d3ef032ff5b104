// Tests of the sound, movie, sprite and panorama statements.
