// Tests of the media file statements.
