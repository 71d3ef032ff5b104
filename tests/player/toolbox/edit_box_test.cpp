// Tests of the edit box service.
