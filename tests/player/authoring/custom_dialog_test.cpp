// Tests of the dialog panel a script describes.
