// Tests of the player window and system statements.
