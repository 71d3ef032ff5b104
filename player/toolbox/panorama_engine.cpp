// TEMPORARY stand-in: the panorama engine replaces it.
