// Tests of the media loading statements.
