// The player window commands in a real window.
