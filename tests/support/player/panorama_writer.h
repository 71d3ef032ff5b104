#pragma once
// TEMPORARY: the panorama movie writer's owner fills this in.
