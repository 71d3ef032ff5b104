// Tests of the input box over an object.
