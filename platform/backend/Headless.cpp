// Headless backend (built with the platform layer).
