// SDL backend (built with the platform layer).
